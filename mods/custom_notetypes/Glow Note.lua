-- Notes of this type make the player glow for a moment when hit.
function goodNoteHit(id, direction, noteType, isSustainNote)
	if noteType == 'Glow Note' and not isSustainNote then
		setProperty('boyfriend.alpha', 0.5)
		doTweenAlpha('glowNoteFade', 'boyfriend', 1, 0.4, 'quadout')
	end
end
