-- Shown on the main menu.
versionString = "Demo 0.1"
