-- The budget error cannot be caught: a pcall around an endless loop in an
-- endless loop still ends.
function onUpdate()
  while true do
    pcall(function() while true do end end)
  end
end
