-- Values too large to cross into the game, and drawing requests past any
-- texture or sane text: script errors, not stalls.
function onCreate()
  local big = {}
  for i = 1, 200000 do big[i] = i end
  local refusedTable = not pcall(setProperty, 'health', big)
  local refusedText = not pcall(debugPrint, string.rep('x', 64 * 1024 * 1024))
  local refusedLine = not pcall(debugPrint, string.rep('x', 5000))
  makeLuaSprite('wall', '', 0, 0)
  local refusedGraphic = not pcall(luaSpriteMakeGraphic, 'wall', 60000, 60000, 'FFFFFF')
  local refusedLabel = not pcall(setProperty, 'scoreTxt.text', string.rep('x', 1000000))
  local refusedSize = not pcall(setProperty, 'scoreTxt.size', 100000)
  safe = refusedTable and refusedText and refusedLine and refusedGraphic and refusedLabel and refusedSize
end
