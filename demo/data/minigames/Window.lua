-- The boathouse's round window of coloured glass: three upright strips, red, blue and yellow, of two panes each,
-- out of their places. Each brass knob turns the four panes around it one place against the clock, as the two
-- broad arrows round it show (the knobs are drawn large, 84 pixels, so that the arrows read at a glance); the
-- window is whole when every pane sits on a frame of its own colour. A pane is drawn smaller than its frame, so
-- each frame's colour shows round the pane that lies on it. (Two panes to a colour keep the window within a
-- newcomer's reach: the two knobs share the middle strip, and with six colours of one pane each most starts need
-- long chains of turns that undo what is already right.)
MiniGameType = 'RotatedSquares'

ResourcePath = 'data/minigames/Window/Window.res'

NumberOfLines = 2

NumberOfColumns = 3

SqSize = 100

TurnSound = 'ItemPanelClick.ogg'

WindowTrueSound = ''

WindowTrueEffect = ''

buttons =
{
	{ name = "Knob", pos = {462, 384}, size = 84, type = 1 },
	{ name = "Knob", pos = {562, 384}, size = 84, type = 1 }
}

field =
{
	{ name = "FrameRed", pos = {412, 334}, size = 100, type = 2 },
	{ name = "FrameBlue", pos = {512, 334}, size = 100, type = 3 },
	{ name = "FrameYellow", pos = {612, 334}, size = 100, type = 4 },
	{ name = "FrameRed", pos = {412, 434}, size = 100, type = 2 },
	{ name = "FrameBlue", pos = {512, 434}, size = 100, type = 3 },
	{ name = "FrameYellow", pos = {612, 434}, size = 100, type = 4 }
}

squares =
{
	{ name = "PaneRed", pos = {412, 334}, size = 72, type = 2 },
	{ name = "PaneBlue", pos = {512, 334}, size = 72, type = 3 },
	{ name = "PaneYellow", pos = {612, 334}, size = 72, type = 4 },
	{ name = "PaneRed", pos = {412, 434}, size = 72, type = 2 },
	{ name = "PaneBlue", pos = {512, 434}, size = 72, type = 3 },
	{ name = "PaneYellow", pos = {612, 434}, size = 72, type = 4 }
}
