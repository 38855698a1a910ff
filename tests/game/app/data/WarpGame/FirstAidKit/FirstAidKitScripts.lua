Note("first-aid kit scripts")
