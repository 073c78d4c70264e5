-- The key of the sea chest lies in five pieces against the chest's side. A click lifts a piece and lays it at the
-- far end of the row; the key is whole when its bow lies at the side, then the shank, the collar, the bit and the
-- tip, as the brass plate on the chest shows it. While a piece flies or the row slides into its gap, clicks are
-- not taken (clickOnlyAtRest): a click then could land on another piece than the one aimed at.
MiniGameType = "Key"

ResourcePath = "data/minigames/ChestKey/ChestKey.res"

groundPos = {262, 0}

clickOnlyAtRest = true

startPos = {303, 384}

deltaHead = 10

Parts = { 'KeyShank', 'KeyTip', 'KeyBit', 'KeyBow', 'KeyCollar' }

TrueOrder = { 2, 5, 4, 1, 3 }
