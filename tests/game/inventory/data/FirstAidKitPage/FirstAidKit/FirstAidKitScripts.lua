-- The kit's own script: says when it has run.
note("kit scripts")
