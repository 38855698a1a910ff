-- Where a new game starts.
firstWarpPath = "3D/Hall.wp"
