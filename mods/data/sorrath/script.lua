-- The example mod's song script: a note on screen, and the player cheering
-- every eight beats.
function onSongStart()
	debugPrint('Example mod: Glow Notes and Zoom Bumps on this song')
end

function onBeatHit()
	if curBeat % 8 == 0 then
		characterPlayAnim('boyfriend', 'hey', true)
	end
end
