-- The look of the panels, windows and menus of "The Saltmere Lantern". Only assignments of global tables: the game
-- reads each one by name. Positions are screen pixels (1024 x 768, origin top left) unless a menu's widgets are
-- given relative to the menu's "pos". Pictures are names of "data/gui/resources.res"; texts are keys of the
-- string tables; effects are emitters of "data/particles/".

local INK = {0.30, 0.18, 0.08, 1.0}
local GOLD = {1.0, 0.85, 0.45, 1.0}

local function button(name, x, y, w, h, pulsed)
    return {
        inActiveName = "data/gui/Menu/" .. name,
        activeName = "data/gui/Menu/" .. name .. "On",
        pos = {x, y},
        size = {w or 64, h or 60},
        pulsed = pulsed or false,
    }
end

local function picture(name, x, y)
    return { pictureName = name, pos = {x, y} }
end

local function confirm()
    return {
        back = picture("data/gui/Menu/PanelSmall", 0, 0),
        okB = button("Ok", -70, 70),
        cancelB = button("Cancel", 70, 70),
        pos = {512, 384},
        textPos = {0, -40},
        color = INK,
        width = 380,
        textSize = 26,
    }
end

---------------------------------------------------------------------------------------------------------------------
-- The in-game panel along the bottom of the screen.
---------------------------------------------------------------------------------------------------------------------

GamePlayMenu = {
    left = { normal = "data/gui/Gameplay/DekorLeft", broken = "data/gui/Gameplay/DekorLeftOld", pos = {75, 703} },
    right = { normal = "data/gui/Gameplay/DekorRight", broken = "data/gui/Gameplay/DekorRightOld", pos = {949, 703} },
    sg = {
        inActiveName = "data/gui/Gameplay/GuideButton", activeName = "data/gui/Gameplay/GuideButtonOn",
        pos = {912, 672}, size = {64, 48}, pulsed = false,
    },
    exit = {
        inActiveName = "data/gui/Gameplay/OptionsButton", activeName = "data/gui/Gameplay/OptionsButtonOn",
        pos = {912, 732}, size = {56, 56}, pulsed = false,
    },
    -- The diary sits below the map button: the panel draws the diary after the map button, and the map button's
    -- name plate, which rises above it under the pointer, must not lie under the diary.
    diary = {
        animation = "data/gui/Gameplay/Diary",
        size = {72, 64},
        areaPos = {984, 734},
        pos = {984, 734},
        texLight = "data/gui/Gameplay/DiaryLight",
        numTex = 3,
        lightPos = {984, 734},
    },
    mapB = {
        inActiveName = "data/gui/Gameplay/MapButton", activeName = "data/gui/Gameplay/MapButtonOn",
        pos = {984, 670}, size = {72, 56}, pulsed = false,
    },
    hint = {
        textures = {
            "data/gui/Gameplay/HintLabel", "data/gui/Gameplay/HintLabelOn",
            "data/gui/Gameplay/HintLabel2", "data/gui/Gameplay/HintLabel2On",
            "data/gui/Gameplay/HintPot", "data/gui/Gameplay/HintPotOld",
            "data/gui/Gameplay/HintLid", "data/gui/Gameplay/HintLine",
            "data/gui/Gameplay/HintSpark", "data/gui/Gameplay/HintArc",
        },
        lockPos = {80, 706},
        linePos = {80, 744},
        topPos = {80, 672},
        textPos = {80, 752},
        glowPos = {80, 690},
        potPos = {80, 706},
        topAllTime = 0.4,
        topWaitTime = 0.6,
        lis = {18, 6, 1.5, 2.5, 0.5, 1.0},
        size = {90, 80},
        casualTimeComplete = 30,
        expertTimeComplete = 90,
        casualTimeISComplete = 20,
        expertTimeISComplete = 60,
    },
    effectName = "glowHintEffect",
    effectNameSwitchOld = "puff",
}

-- The inventory bag (read by the in-game panel).
ItemPanel = {
    PositionOnScreen = {512, 708},
    ClientPosition = {512, 708},
    DownPosition = {512, 860},
    ClientSize = {600, 84},
    ButtonNextKeyPosition = {190, 708},
    ButtonPrevKeyPosition = {834, 708},
    NumKeysInPage = 7,
    TextureBackName = "data/gui/Gameplay/PanelBack",
    TextureBackNameDamage = "data/gui/Gameplay/PanelBackOld",
    TextureButtonName = "data/gui/Gameplay/PageButton",
    TextureButtonNamePress = "data/gui/Gameplay/PageButtonOn",
    TextureFrameName = "data/gui/Gameplay/BagFrame",
    TexturePanelName = "data/gui/Gameplay/BagPanel",
    DeltaName = 60, -- the name plate of the item under the mouse stands clear above the bag
    -- The lighthouse key is found in three parts; the bag shows one entry with a counter until all are in.
    partsKey = { { name = "LighthouseKey", parts = { "KeyBow", "KeyShank", "KeyBit" } } },
    ManagerItem = "none",
}

-- The list of things to find on a hidden-object scene (read by the in-game panel).
EyeSpyPanel = {
    Position = {512, 708},
    DownPosition = {512, 860},
    -- Five columns across the paper's width, three rows of 26 pixels: each line of the list stands on whole pixels
    -- (the font is made at the size it is drawn, see CMakeLists.txt).
    ClientFieldSize = {680, 78},
    ClientFieldPos = {580, 708}, -- each text is centred on its cell's left edge: shifted by half a cell
    StartColorString = INK,
    FinalColorString = {0.55, 0.50, 0.45, 0.6},
    ConstructColorString = {0.55, 0.20, 0.05, 1.0},
    MgPanelColorText = {1.0, 0.95, 0.8, 1.0},
    TextSize = 24,
    NumberColumns = 5,
    NumberRows = 3,
    TextureName = "data/gui/Gameplay/EyeSpyBack",
    TextureDamageName = "data/gui/Gameplay/EyeSpyBackOld",
    CompleteWait = 1.0,
}

-- The layered zoom between scenes.
FaderSettings = {
    scaleEnd1 = {1.12, 1.12},
    scaleEnd2 = {1.25, 1.25},
    scaleEnd3 = {1.45, 1.45},
    len = 12,
    faze = 3.14,
    allTime = 0.8,
    delayColor = 0.2,
    delay = 0.1,
}

-- The splashes at start-up: the last entry is shown first.
-- The splashes play from the last entry to the first: about 8 s in all, each skipped by a click or a key once it
-- has shown for a second (the video, 2.4 s long, plays through its own fade-in and shows for 2 s).
Intro = {
    resource = "data/gui/Intro/intro.res",
    processTime = 0.4,
    finalTime = 0.6,
    waitTime = 1.5,
    AllIntros = {
        { SplashName = "Logo", SplashType = 0, Sound = "intro/title.ogg", WaitTime = 2.0 },
        { SplashName = "data/video/intro.ogv", SplashType = 1, Sound = "intro/sweep.ogg", WaitTime = -1 },
        { SplashName = "Studio", SplashType = 0, Sound = "intro/chime.ogg", WaitTime = 1.6 },
    },
}

---------------------------------------------------------------------------------------------------------------------
-- The thirteen menus. Their widgets are placed relative to the menu's "pos".
---------------------------------------------------------------------------------------------------------------------

-- The strategy guide: a contents page whose links lead to one page per part of the walk-through; every page
-- links back to the contents. Pages are counted from 1 in "jumpToPage". Titles and texts sit on the book's left
-- page, links and a zooming picture on its right page.
local LINK = {0.55, 0.2, 0.05, 1}
local LINK_LIT = {0.85, 0.4, 0.1, 1}

local function guideLink(key, y, page)
    return { id = key, color = LINK, activeColor = LINK_LIT, pos = {205, y}, sizeText = 24, align = 1,
             jumpToPage = page }
end

-- A page's picture shows the place it is about with its things (the places' pictures are 640 x 480): small under
-- the links, larger in the middle of the book when pressed. `scale` is its size at rest; pressed it grows
-- threefold.
local function guidePage(n, links, picture, scale)
    return {
        texts = {
            { id = "Guide.Title" .. n, color = INK, pos = {-205, -220}, sizeText = 30, align = 1 },
            -- The page's text fills the left page's width (its lines are broken in MenuStrings.txt to at most 338
            -- pixels at this size), its block centred a little above the page's middle.
            { id = "Guide.Page" .. n, color = INK, pos = {-370, -30}, sizeText = 24, align = 0 },
        },
        hyperTexts = links,
        pictures = {
            { pictureName = "data/gui/Guide/" .. picture, bPos = {205, 110}, ePos = {0, -20},
              bScale = {scale, scale}, eScale = {scale * 3, scale * 3}, allTime = 0.4 },
        },
    }
end

local BACK_TO_CONTENTS = { guideLink("Guide.Contents", -200, 1) }

StrategyGuide = {
    pages = {
        -- The contents: one link per page, above a smaller picture than the other pages' so that the links keep
        -- clear of it.
        guidePage(1, {
            guideLink("Guide.Title2", -195, 2),
            guideLink("Guide.Title3", -160, 3),
            guideLink("Guide.Title4", -125, 4),
            guideLink("Guide.Title5", -90, 5),
            guideLink("Guide.Title6", -55, 6),
            guideLink("Guide.Title7", -20, 7),
            guideLink("Guide.Title8", 15, 8),
        }, "Title", 0.24),
        guidePage(2, BACK_TO_CONTENTS, "Workshop", 0.32),
        guidePage(3, BACK_TO_CONTENTS, "Shelf", 0.32),
        guidePage(4, BACK_TO_CONTENTS, "Clockwork", 0.8),
        guidePage(5, BACK_TO_CONTENTS, "Key", 1.5),
        guidePage(6, BACK_TO_CONTENTS, "Harbour", 0.32),
        guidePage(7, BACK_TO_CONTENTS, "Cottage", 0.32),
        guidePage(8, BACK_TO_CONTENTS, "Boathouse", 0.32),
    },
    back = picture("data/gui/Menu/Book", 0, 0),
    leftArrow = button("Left", -330, 230),
    rightArrow = button("Right", 330, 230),
    home = button("Home", -60, 230),
    cancel = button("Cancel", 60, 230),
    -- The page number "( n/N )"; the guide sets its text itself.
    text = { id = "none", color = INK, pos = {-195, 230}, sizeText = 22, align = 1 },
    pos = {512, 384},
}

-- The credits: the title stays at the top while the lines roll up beneath it, one after another, each fading in at
-- the bottom and out below the title; then the last line stays in the middle until OK. A line is drawn centred on
-- its point and fades out at the end of its glide, so a line that stays glides a few pixels over a long time.
local ROLL_TIME = 6.0
local ROLL_GAP = 1.5

local function creditsRoll(key, size, n)
    return { id = key, size = size, bPos = {0, 110}, ePos = {0, -75}, color = INK, delay = 0.5 + n * ROLL_GAP,
             allTime = ROLL_TIME }
end

MenuCredits = {
    stringSettings = {
        { id = "Credits.Line1", size = 36, bPos = {0, -118}, ePos = {0, -122}, color = INK, delay = 0.0,
          allTime = 600.0 },
        creditsRoll("Credits.Line2", 26, 0),
        creditsRoll("Credits.Line3", 22, 1),
        creditsRoll("Credits.Line5", 22, 2),
        creditsRoll("Credits.Line6", 22, 3),
        creditsRoll("Credits.Line7", 22, 4),
        creditsRoll("Credits.Line8", 22, 5),
        { id = "Credits.Line4", size = 30, bPos = {0, 22}, ePos = {0, 18}, color = INK,
          delay = 0.5 + 6 * ROLL_GAP + ROLL_TIME - 1.0, allTime = 600.0 },
    },
    backPicture = picture("data/gui/Menu/Panel", 0, 0),
    menuName = picture("data/gui/Menu/Ornament", 0, -170),
    pos = {512, 384},
    buttonOk = button("Ok", 0, 160),
}

MenuGlobalOptions = {
    -- The panel carries a picture and a word beside each setting: full screen, the system cursor, music, effects.
    picture = picture("data/gui/Menu/OptionsPanel", 0, 0),
    buttonOk = button("Ok", 0, 160),
    fullscreen = { emptyName = "data/gui/Menu/CheckEmpty", pressedName = "data/gui/Menu/CheckSet", pos = {-120, -120} },
    cursor = { emptyName = "data/gui/Menu/CheckEmpty", pressedName = "data/gui/Menu/CheckSet", pos = {-120, -60} },
    -- A slider draws only its filled part and its knob: the panel's picture has each slider's groove under its
    -- track, and a gap of thirty pixels between the track's end and the word beside it.
    music = { fillName = "data/gui/Menu/SliderFill", sliderName = "data/gui/Menu/SliderKnob", pos = {-15, 10},
              size = {230, 36} },
    effect = { fillName = "data/gui/Menu/SliderFill", sliderName = "data/gui/Menu/SliderKnob", pos = {-15, 70},
               size = {230, 36} },
    pos = {512, 384},
}

-- The panel writes a word over each button; the title and the columns' heads are pictures with their words.
MenuProfiles = {
    back = picture("data/gui/Menu/ProfilesPanel", 0, 0),
    backLB = picture("data/gui/Menu/ListBack", 0, -20),
    createB = button("Create", -150, 150),
    deleteB = button("Delete", -50, 150),
    renameB = button("Rename", 50, 150),
    continueB = button("Play", 150, 150),
    menuName = picture("data/gui/Menu/PlayersTitle", 0, -170),
    -- A head over each column (names, game type), within the list's width.
    col1Name = picture("data/gui/Menu/ColumnName", -100, -143),
    col2Name = picture("data/gui/Menu/ColumnGame", 110, -143),
    position = {512, 384},
    -- The rows keep clear of the list's frame: names start 12 pixels inside it, the game type ends 12 pixels
    -- before its right edge. The row highlight is as wide as the rows: a name starts at its left end, and the game
    -- type's words (MenuStrings.txt) end in spaces that keep them off its right end.
    lbPos = {-178, -125},
    mark = picture("data/gui/Menu/Mark", 0, -110),
    step = 43,
    textSize = 26,
    color = INK,
}

-- The panel asks for the name above the field.
MenuEditName = {
    back = picture("data/gui/Menu/NamePanel", 0, 0),
    name = picture("data/gui/Menu/NameField", 0, 0),
    okB = button("Ok", -70, 80),
    exitB = button("Cancel", 70, 80),
    -- The typed name, on the name field; it may be drawn at most "editLen" pixels wide.
    text = { id = "none", color = INK, pos = {0, 0}, sizeText = 28, align = 1 },
    pos = {512, 384},
    editLen = 320,
}

MenuMessageBox = {
    back = picture("data/gui/Menu/PanelSmall", 0, 0),
    okB = button("Ok", 0, 70),
    pos = {512, 384},
    textPos = {0, -40},
    color = INK,
    width = 380,
    textSize = 26,
}

MenuDeletePlayer = confirm()

-- The panel names the pause and writes what each button does under it.
MenuInGameOptions = {
    back = picture("data/gui/Menu/PausePanel", 0, 0),
    continueB = button("Play", -100, 20),
    optionsB = button("Options", 0, 20),
    exitB = button("Exit", 100, 20),
    pos = {512, 384},
}

MenuExitGame = confirm()

-- A page's text is laid out in a box whose top-left corner is "pos" (from the book's centre): the left page's
-- boxes start left of the spine, the right page's right of it. The pages are numbered from 0 in this order; the
-- scene scripts open them as the story goes on, and the diary shows them in the order they were opened: the
-- arrival (0), the cottage (1), the boathouse (2), the end (3), the shelf (4), the clockwork (5), Tobias and his
-- part of the key (6), the whole key and the open door (7).
local function diaryPage(key)
    return {
        texts = {
            { id = key, color = INK, pos = {-360, -230}, sizeRect = {320, 440}, sizeText = 30 },
        },
        pictures = { picture("data/gui/Menu/Ornament", 200, 0) },
    }
end

DiaryMenu = {
    pages = {
        diaryPage("Diary.Page1"),
        diaryPage("Diary.Cottage"),
        diaryPage("Diary.Boathouse"),
        diaryPage("Diary.Page2"),
        diaryPage("Diary.Shelf"),
        diaryPage("Diary.Clockwork"),
        diaryPage("Diary.Tobias"),
        diaryPage("Diary.Key"),
    },
    back = picture("data/gui/Menu/Book", 0, 0),
    leftArrow = button("Left", -330, 230),
    rightArrow = button("Right", 330, 230),
    okB = button("Ok", 0, 230),
    pos = {512, 384},
}

ChangeGameType = {
    -- The classic button's picture carries the question's frame, heading and the choices' names (see gui.txt).
    casual = { inActiveName = "data/gui/Menu/Casual", activeName = "data/gui/Menu/CasualOn", pos = {362, 350},
               size = {160, 160}, pulsed = false },
    expert = { inActiveName = "data/gui/Menu/Expert", activeName = "data/gui/Menu/ExpertOn", pos = {662, 350},
               size = {160, 160}, pulsed = false },
    posCasual = {362, 500},
    posExpert = {662, 500},
    casualId = "GameType.Casual",
    expertId = "GameType.Expert",
    color = {0.35, 0.23, 0.11, 1.0},
    rectSize = {270, 60},
    rectPos = {0, 500}, -- only its y is used: the caption boxes sit on the row of posCasual and posExpert
    timeShowLight = 0.5,
    textSize = 20,
}

MenuEnableTutorial = confirm()

MenuCompleteGame = confirm()

-- The title screen's buttons: the arrow plate below the picture's middle plays (it asks a new player for the game type
-- first), the others lie down the right-hand side clear of the picture, with the current player's name above them.
-- The list order gives each button its action: 1 play, 2 options, 3 none (kept off the screen), 4 credits,
-- 5 players, 6 leave the game. Under the pointer a side button shows its name on a plate at its left (the lit
-- pictures of the title, apart from those the pause menu uses).
local function titleButton(name, y, lit)
    local side = button(name, 940, y)
    side.activeName = lit
    return side
end

MenuMain = {
    buttons = {
        button("Begin", 512, 620, 290, 100, true),
        titleButton("Options", 410, "data/gui/Menu/TitleOptionsOn"),
        button("Ok", -200, -200, 0, 0),
        titleButton("Credits", 490, "data/gui/Menu/TitleCreditsOn"),
        titleButton("Profiles", 330, "data/gui/Menu/TitleProfilesOn"),
        titleButton("Exit", 570, "data/gui/Menu/TitleExitOn"),
    },
    name = { id = "none", color = GOLD, pos = {940, 190}, sizeText = 26, align = 1 },
}

---------------------------------------------------------------------------------------------------------------------
-- Windows, effects, captions and curtains.
---------------------------------------------------------------------------------------------------------------------

-- The back button of a close-up.
MiniViewButton = {
    inActiveName = "data/gui/Gameplay/MiniView", activeName = "data/gui/Gameplay/MiniViewOn",
    pos = {70, 90}, size = {64, 64}, pulsed = false,
}

-- The reward windows of the EyeSpy list and of found items share one look.
local function rewardWindow()
    return {
        button = button("Ok", 512, 500, 64, 60, true),
        backPos = {512, 370},
        itemPos = {512, 370},
        textPos = {512, 250},
        textField = {380, 60},
        backName = "data/gui/Gameplay/ItemWindow",
        allTime = 0.5,
        flyTime = 0.8,
        textSize = 26,
        textColor = INK,
    }
end

EyeSpyCompleteWnd = rewardWindow()

ItemWindow = rewardWindow()

-- How a found object leaves the scene for the list.
ISpyRemove = {
    startEffect = "puff",
    goEffect = "sparkTrail",
    removeEffect = "puff",
    startTime = 0.3,
    goTime = 0.6,
    removeTime = 0.4,
}

-- The hint's path to its target.
HintProc = {
    pointEffectName = "HintGlow",
    goEffectName = "glowHintEffect",
    timeWait = 1.0,
    speedCoof = 0.002,
}

-- Captions of the comics, in a band above the panel. A new caption fades in as the one before fades out, in the
-- same place: the old one goes quickly, so the two are hardly ever seen over each other.
ComicsStrings = {
    showTime = 0.7,
    hideTime = 0.25,
    textSize = 30,
    minTime = 5.0,
    coofTime = 0.07,
    pos = {512, 690},
    size = {900, 110},
    color = {1.0, 0.94, 0.8, 1.0},
}

InGameCurtian = {
    names = { "data/gui/Curtain/Curtain1", "data/gui/Curtain/Curtain2", "data/gui/Curtain/Curtain3",
              "data/gui/Curtain/Curtain4" },
    fps = 8,
}

-- The final curtain falls slowly enough to be seen at the end of the story (0.75 s) and rises on the title screen.
FinalCurtian = {
    names = { "data/gui/Curtain/Curtain1", "data/gui/Curtain/Curtain2", "data/gui/Curtain/Curtain3",
              "data/gui/Curtain/Curtain4" },
    fps = 4,
}
