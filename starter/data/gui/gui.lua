-- The look of the starter game's panels. Only assignments of global tables: the game reads each one by name, and
-- the tables that are not here are left out, all named in one line of the log at start-up ("GUI descriptions
-- missing from data/gui/gui.lua; ..."). The starter has the in-game panel with its bag and hint, the close-ups'
-- back button, the hint's path and the scene fade; the demo's data/gui/gui.lua shows every other piece (the intro
-- splashes, the thirteen menus, the title's buttons, the item window, captions and curtains).
-- Pictures are Sprite names of data/gui/resources.res; positions are screen pixels (1024 x 768).

local function button(name, x, y, w, h)
    return { inActiveName = "data/gui/Gameplay/" .. name, activeName = "data/gui/Gameplay/" .. name .. "On",
             pos = {x, y}, size = {w, h}, pulsed = false }
end

-- The in-game panel along the bottom of every scene of type 0, 1 or 2.
GamePlayMenu = {
    left = { normal = "data/gui/Gameplay/Corner", broken = "data/gui/Gameplay/Corner", pos = {60, 708} },
    right = { normal = "data/gui/Gameplay/Corner", broken = "data/gui/Gameplay/Corner", pos = {964, 708} },
    sg = button("Button", 900, 680, 48, 48),      -- the strategy guide's button
    exit = button("Button", 900, 736, 48, 48),    -- the in-game options' button
    diary = {
        animation = "data/gui/Gameplay/Diary", size = {56, 56}, areaPos = {964, 680}, pos = {964, 680},
        texLight = "data/gui/Gameplay/DiaryLight", numTex = 1, lightPos = {964, 680},
    },
    mapB = button("Button", 964, 736, 48, 48),    -- shown once a script calls EnableMap
    hint = {
        textures = {
            "data/gui/Gameplay/HintLabel", "data/gui/Gameplay/HintLabel", "data/gui/Gameplay/HintLabel",
            "data/gui/Gameplay/HintLabel", "data/gui/Gameplay/HintPot", "data/gui/Gameplay/HintPot",
            "data/gui/Gameplay/HintLid", "data/gui/Gameplay/HintLine", "data/gui/Gameplay/HintSpark",
            "data/gui/Gameplay/HintArc",
        },
        lockPos = {70, 706}, linePos = {70, 744}, topPos = {70, 672}, textPos = {70, 752}, glowPos = {70, 690},
        potPos = {70, 706}, topAllTime = 0.4, topWaitTime = 0.6, lis = {18, 6, 1.5, 2.5, 0.5, 1.0},
        size = {80, 80}, casualTimeComplete = 30, expertTimeComplete = 90, casualTimeISComplete = 20,
        expertTimeISComplete = 60,
    },
    effectName = "none",
    effectNameSwitchOld = "none",
}

-- The bag (read by the in-game panel). Items are pictures "data/ItemInBag/<name>".
ItemPanel = {
    PositionOnScreen = {512, 708},
    ClientPosition = {512, 708},
    DownPosition = {512, 860},
    ClientSize = {600, 84},
    ButtonNextKeyPosition = {190, 708},
    ButtonPrevKeyPosition = {834, 708},
    NumKeysInPage = 7,
    TextureBackName = "data/gui/Gameplay/PanelBack",
    TextureBackNameDamage = "data/gui/Gameplay/PanelBack",
    TextureButtonName = "data/gui/Gameplay/PageButton",
    TextureButtonNamePress = "data/gui/Gameplay/PageButtonOn",
    TextureFrameName = "data/gui/Gameplay/BagFrame",
    TexturePanelName = "data/gui/Gameplay/BagPanel",
    DeltaName = 48,
    partsKey = {},        -- items found in parts: { { name = "Key", parts = { "KeyA", "KeyB" } } }
    ManagerItem = "none",
}

-- The list of things to find on a hidden-object scene (type 1; read by the in-game panel).
EyeSpyPanel = {
    Position = {512, 708},
    DownPosition = {512, 860},
    ClientFieldSize = {640, 80},
    ClientFieldPos = {619, 708},
    StartColorString = {0.2, 0.15, 0.1, 1.0},
    FinalColorString = {0.5, 0.5, 0.5, 0.6},
    ConstructColorString = {0.5, 0.2, 0.05, 1.0},
    MgPanelColorText = {1.0, 0.95, 0.8, 1.0},
    TextSize = 24,
    NumberColumns = 3,
    NumberRows = 2,
    TextureName = "data/gui/Gameplay/BagPanel",
    TextureDamageName = "data/gui/Gameplay/BagPanel",
    CompleteWait = 1.0,
}

-- The back button of a close-up (a layer whose ButtonType is below 3), drawn under the close-up's first region:
-- the scene script places it beside the close-up with CorrectLayerButtonPos. A click on it closes the close-up.
MiniViewButton = {
    inActiveName = "data/gui/Gameplay/Back", activeName = "data/gui/Gameplay/BackOn",
    pos = {70, 90}, size = {64, 64}, pulsed = false,
}

-- The hint's path. A taken hint sends a spark (the picture textures[9] of the hint above, with the particle
-- effect "glowHintEffect" around it) from the pot to the first point the scene's Hint() gave to SetHintPoints;
-- there pointEffectName bursts, and with two points or more goEffectName then travels to the last one, taking
-- speedCoof seconds a pixel (the spark's flight too), after timeWait seconds. The effects are emitters of
-- data/particles/*.ptc.
HintProc = {
    pointEffectName = "HintBurst",
    goEffectName = "HintTrail",
    timeWait = 1.0,
    speedCoof = 0.002,
}

-- The zoom and fade between scenes.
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
