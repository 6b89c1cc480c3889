-- A missing global's lookup never ends.
function onCreate()
  setmetatable(_G, {
    __index = function() while true do end end,
    __newindex = function() while true do end end,
  })
end
