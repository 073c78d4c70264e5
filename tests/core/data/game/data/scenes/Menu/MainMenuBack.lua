function LeftMouseDown(items, cursorItem, region)
end
