-- An event that raises itself: the nesting ends as a Lua error at a depth
-- cap (the host's, or LuaJIT's own count of C calls, whichever comes first),
-- inside the script, and the outermost call returns.
function onEvent(name, v1, v2)
  local ok, err = pcall(triggerEvent, 'Hey!', '', '')
  if not ok and (string.find(err, 'nested too deeply', 1, true) or string.find(err, 'stack overflow', 1, true)) then
    safe = true
    lastError = err
  end
  if not ok then error(err, 0) end
end
function onUpdate()
  if not started then
    started = true
    triggerEvent('Hey!', '', '')
  end
end
