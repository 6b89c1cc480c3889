-- Statics outside the class's list are refused; listed ones that build paths
-- refuse names that would leave the content folders.
function onCreate()
  local refusedPrefs = not pcall(setPropertyFromClass, 'ClientPrefs', 'framerate', 1e9)
  local refusedLevel = not pcall(setPropertyFromClass, 'Paths', 'currentLevel', '../../../../etc')
  local refusedSound = not pcall(setPropertyFromClass, 'GameOverSubstate', 'deathSoundName', '../../../../etc/passwd')
  local acceptedSound = pcall(setPropertyFromClass, 'GameOverSubstate', 'loopSoundName', 'gameOver')
  setPropertyFromClass('FreeplayState', 'curSelected', -100000000)
  setPropertyFromClass('ControlsSubstate', 'curSelected', 1000)
  setPropertyFromClass('NotesSubstate', 'typeSelected', 77)
  local refusedSong = not pcall(setPropertyFromClass, 'PlayState', 'SONG.song', '../../../../etc')
  accessPropertyFirst('song', 'PlayState', 'SONG')
  setAccessedPropertyValue('song', 'song', '../../../../etc')
  safe = refusedPrefs and refusedLevel and refusedSound and acceptedSound and refusedSong
end
