-- A scene without regions: after a change to it, no region event has run yet.
emptyLoaded = true
