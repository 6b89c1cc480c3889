-- A timer too short to matter, endless loops of it, and a time scale past any
-- sane one: frames still end.
fired = 0
function onCreate()
  runTimer('spin', 1e-300, 0)
  setPropertyFromClass('flixel.FlxG', 'timeScale', 1e300)
  setPropertyFromClass('flixel.FlxG', 'maxElapsed', 1e300)
end
function onTimerCompleted(tag, loops, left)
  fired = fired + 1
end
function firedCount()
  return fired
end
