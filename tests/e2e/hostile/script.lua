-- A song script as a hostile mod ships it: globals that raise on every
-- lookup, then a loop that catches the budget's error and tries again.
function onCreate()
  setmetatable(_G, {__index = function() error('no reads') end, __newindex = function() error('no writes') end})
end
function onUpdate(elapsed)
  while true do
    pcall(function() while true do end end)
  end
end
