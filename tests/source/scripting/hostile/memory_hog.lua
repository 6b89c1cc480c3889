-- Asks for far more memory than one script may hold, catching each failure.
function onCreate()
  kept = {}
  for i = 1, 64 do
    pcall(function() kept[#kept + 1] = string.rep('x', 64 * 1024 * 1024) .. i end)
  end
end
