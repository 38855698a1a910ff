-- Where the saves, options and log go; empty for the default:
-- "$(CSIDL_PERSONAL)/$(APPNAME)", the documents folder and the title.
backupPathTemplate = ""
