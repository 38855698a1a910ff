-- Runs in the fresh script state of every game, before the first warp.
Note("game entry" .. (visits and (" visits=" .. visits) or ""))
