-- The letter lock of grandfather's writing box: letter tiles on two brass rails spell his old motto about the
-- lighthouse, but the tiles were turned about. Click a letter, then another of the same word: the two change
-- places. The first letter of each word is fixed and shows where the word begins. The phrase is the string
-- table's "Cottage.LetterLock.Phrase"; "|" before a letter keeps it in place, a line feed starts a new row.
-- TurnSpeed (radians a second) swings two exchanged letters to each other's places in about a quarter of a
-- second, so the next click finds every letter in its place. A letter (and its tile, 2 pixels smaller) is 34
-- pixels wide: the longer row, LANTERN LIT, is 11 letters wide with the gap between its words, 374 pixels,
-- which leaves the tiles more than 20 pixels clear of the box's dark panel on both sides.
MiniGameType = 'Anagrams'

ResourcePath = 'data/minigames/LetterLock/LetterLock.res'

Phrase = 'Cottage.LetterLock.Phrase'
Field = {302, 254, 722, 514}
LetterSize = 34
RestColor = {0.23, 0.14, 0.06, 1}
HighlightColor = {0.75, 0.2, 0.08, 1}
ExchangeColor = {0.1, 0.4, 0.15, 1}
Tile = 'Tile'
ShuffleLetters = true
ShuffleWords = false
TiltLetters = false
TurnSpeed = 12
