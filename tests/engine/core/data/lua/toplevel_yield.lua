before = true
coroutine.yield()
after = true
