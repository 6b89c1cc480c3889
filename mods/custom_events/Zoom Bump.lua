-- Value 1: how much to zoom in (default 0.05); value 2: seconds to settle back.
function onEvent(name, value1, value2)
	if name == 'Zoom Bump' then
		setProperty('camGame.zoom', getProperty('camGame.zoom') + (tonumber(value1) or 0.05))
		doTweenZoom('zoomBumpBack', 'camGame', getProperty('defaultCamZoom'), tonumber(value2) or 0.4, 'sineout')
	end
end
