-- The window's title and the name of the save folder.
applicationTitle = "KaGame Demo"
