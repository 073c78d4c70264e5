-- The letter lock of grandfather's writing box. Its letters already spell WREN, the apprentice's name, so the box
-- opens as soon as it is looked at (the word kind builds no words of its own: it reports itself solved at once).
MiniGameType = 'Anagrams'
