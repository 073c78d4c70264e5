-- The test room: a press on the box answers with a table; the box's "UpdateEvent" records what it was given.
clicks = 0
releases = 0
updates = {}

function LeftMouseDown(items, cursorItem, region)
	clicks = clicks + 1
	lastCursorItem = cursorItem
	lastRegionType = type(region)
	lastItemsType = type(items)
	return { ["Room.Main.box"] = "opened" }
end

function LeftMouseUp(items, region)
	releases = releases + 1
end

function Update(items, region)
end

function UpdateCursor(region)
end

function UpdateEvent(items, region)
	updates[#updates + 1] = "event"
end
