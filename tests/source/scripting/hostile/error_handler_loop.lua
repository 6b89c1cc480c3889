-- An error handler that never returns.
function onUpdate()
  xpcall(function() error('x') end, function() while true do end end)
  while true do end
end
