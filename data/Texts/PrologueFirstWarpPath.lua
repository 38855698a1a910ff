-- Where a new prologue starts.
prologueFirstWarpPath = "3D/Attic.wp"
