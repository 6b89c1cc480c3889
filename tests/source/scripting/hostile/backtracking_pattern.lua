-- Patterns whose backtracking would run for ages are refused; ordinary ones work.
function onCreate()
  local subject = string.rep('a', 100000)
  local refused = not pcall(string.find, subject, '.-.-.-.-b')
  local refusedMethod = not pcall(function() return subject:match('(a*)*b') end)
  local refusedLong = not pcall(string.find, 'x', string.rep('a', 4096))
  local plain = string.find(subject, 'ab', 1, true) == nil
  local a, b = string.match('12,34', '(%d+),(%d+)')
  safe = refused and refusedMethod and refusedLong and plain and a == '12' and b == '34'
end
