-- A loop inside a coroutine, resumed under pcall.
function onUpdate()
  local co = coroutine.create(function() while true do end end)
  while true do pcall(coroutine.resume, co) end
end
