-- Grandfather's sea chart of Saltmere, torn into twelve squares and put back in the wrong places. Click a square,
-- then another: the two change places.
MiniGameType = "BrokenPicture"

ResourcePath = 'data/minigames/SeaChart/SeaChart.res'

Name = "Chart"

Delta = {312, 234}

FieldSize = {3, 4}
