Note("inventory scripts")
