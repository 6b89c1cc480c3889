-- Objects the game holds cannot become nil (or a number) from a script.
function onCreate()
  local refusedNil = not pcall(setProperty, 'playerStrums', nil)
  local refusedNumber = not pcall(setProperty, 'boyfriend', 5)
  local refusedCamera = not pcall(setProperty, 'camHUD', nil)
  safe = refusedNil and refusedNumber and refusedCamera
end
