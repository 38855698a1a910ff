prologueFirstWarpPath = "3D/Cellar.wp"
