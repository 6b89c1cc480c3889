-- A gsub callback that calls gsub again, without end.
local function again()
  return (string.gsub('a', 'a', again))
end
function onCreate()
  safe = not pcall(again)
end
