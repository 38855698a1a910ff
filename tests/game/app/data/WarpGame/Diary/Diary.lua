Note("diary scripts")
