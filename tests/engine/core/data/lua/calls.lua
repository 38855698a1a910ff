-- Functions the host tests call by name.
calls = 0
NotAFunction = {}

function Fail()
    error("boom")
end

function Record(a, b)
    calls = calls + 1
    argA = a
    argB = b
    typeA = type(a)
    typeB = type(b)
end

function Pause()
    step = 1
    coroutine.yield()
    step = 2
end

function ReplaceState()
    replaceStateFromScript()
    afterReplace = true
end

function ReleaseSelf()
    releaseRunningThread()
    afterRelease = true
end
