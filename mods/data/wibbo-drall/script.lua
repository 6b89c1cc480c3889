-- The example mod's song script: the song opens with its dialogue.
local talked = false

function onStartCountdown()
	if not talked then
		talked = true
		startDialogue('dialogue')
		return Function_Stop
	end
	return Function_Continue
end
