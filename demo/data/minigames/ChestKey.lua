-- The key of the sea chest lies in five pieces against the chest's side. A click lifts a piece and lays it at the
-- far end of the row; the key is whole when its bow lies at the side, then the shank, the collar, the bit and the
-- tip, as the brass plate on the chest shows it. While a piece flies or the row slides into its gap, clicks are
-- not taken (clickOnlyAtRest): a click then could land on another piece than the one aimed at. A strong pull,
-- stepped finely so the pieces never sink into each other, closes the row within about a second and a half of a
-- click, and a flown piece lands right behind the row (deltaHead brings the head back to the row's packed end).
MiniGameType = "Key"

ResourcePath = "data/minigames/ChestKey/ChestKey.res"

groundPos = {262, 0}

clickOnlyAtRest = true

rowGravity = 500

physicsSteps = 8

startPos = {303, 384}

deltaHead = -41

Parts = { 'KeyShank', 'KeyTip', 'KeyBit', 'KeyBow', 'KeyCollar' }

TrueOrder = { 2, 5, 4, 1, 3 }
