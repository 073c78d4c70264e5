-- A self-checking scene: a press on the box runs the script interface through region methods and host
-- functions and notes every check that fails in `failures`.
failures = {}
checked = false

local function check(ok, what)
	if not ok then failures[#failures + 1] = what end
end

function LeftMouseDown(items, cursorItem, r)
	kept = r
	check(r:GetName() == "box", "GetName")
	check(r:GetEvent() == "none", "GetEvent")
	local p = r:GetPosition()
	check(p[1] == 150 and p[2] == 150, "GetPosition")
	check(select("#", r:ChangeColor({ 1, 1, 1, 1 })) == 0, "ChangeColor returns nothing")
	check(r:SetVisible(true) == r, "SetVisible returns the proxy")
	r.speed = 3
	check(r.speed == nil, "a proxy field write reads back nil")
	r:SetText("tip1", 48)

	check(bitor(1, 2, 4) == 7 and bitor(5.9) == 5, "bitor")
	p = GetPosForObject("nope")
	check(p[1] == 512 and p[2] == 384, "GetPosForObject of an unknown region")
	p = GetPosForObject("Hall.Main.lamp")
	check(p[1] == 450 and p[2] == 150, "GetPosForObject of the lamp")
	check(GetActiveLayer() == 0, "GetActiveLayer")
	check(IsActiveDialog() == 0, "IsActiveDialog")
	check(FindKey("nothing") == false and AskGameType("nothing") == false, "FindKey")
	check(ObjectState("Hall.Main.box") == "none", "ObjectState before the answer")
	check(GetComicsStrTime() == 10, "GetComicsStrTime")
	SetVisibleObject("Hall.Main.lamp", false)
	AddSound("hum.ogg", 1)
	AddSound("click.ogg", 0)
	SetStopSoundForLayer(1, { "hum.ogg" })
	EnableLayer(1, "close.ogg")
	check(GetActiveLayer() == 1, "EnableLayer")
	checked = true
	return { ["Hall.Main.box"] = "opened" }
end

function LeftMouseUp(items, region) end
function Update(items, region) end
function UpdateCursor(region) end
function UpdateEvent(items, region)
	eventSeen = region:GetEvent()
end
