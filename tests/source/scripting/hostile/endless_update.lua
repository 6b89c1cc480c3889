-- Runs away on its first frame.
function onUpdate()
  while true do end
end
