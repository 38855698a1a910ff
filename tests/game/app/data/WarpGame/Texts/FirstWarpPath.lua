firstWarpPath = "3D/Hall.wp"
