-- Every read or write of a missing global raises: the host's own reads and
-- writes of globals must not.
function onCreate()
  setmetatable(_G, {
    __index = function() error('no reads') end,
    __newindex = function() error('no writes') end,
  })
end
