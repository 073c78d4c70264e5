/*
 * Tests a still picture and a picture that zooms between two places and scales when clicked, by
 * checking the quads and lines the engine records. A Picture is drawn centred on its position,
 * reports its sprite's size and can load its own file when no resource manager is given. The
 * ScaledPicture fixture rests a 40 x 20 picture at one end and drives it with Update and
 * OnMouseDown. Press runs an Update before the press, and that Update also advances any zoom in
 * progress, which the tests count in their timing.
 */
#include "gui/Picture.h"
#include "gui/ScaledPicture.h"

#include "media/Sprite.h"
#include "tests/gui/WidgetTestSupport.h"

namespace {

class PictureTest : public WidgetTest {};

TEST_F(PictureTest, DrawsAtItsCentreAndReportsItsPictureRectangle) {
    // The "normal" sprite is 40 x 20, so centred on (200, 100) its top-left corner is (180, 90)
    // and its rectangle reaches y 110.
    gui::Picture picture("normal", Vector2(200, 100));
    picture.Load(Resources(), nullptr, nullptr);
    // Sprites taken from the resource manager belong to the manager, not the picture.
    EXPECT_FALSE(picture.ownsSprites);
    const auto quads = Drawn([&] { picture.Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].quad.v[0].x, 180);
    EXPECT_FLOAT_EQ(quads[0].quad.v[0].y, 90);

    Vector2 size;
    picture.GetSize(&size);
    EXPECT_EQ(size, Vector2(40, 20));
    Rect rect;
    picture.GetRect(&rect);
    EXPECT_FALSE(rect.clean);
    EXPECT_FLOAT_EQ(rect.x1, 180);
    EXPECT_FLOAT_EQ(rect.y2, 110);

    const Vector2 delta(-20, 10);
    // Move shifts the centre by the delta: (200, 100) + (-20, 10) = (180, 110).
    picture.Move(&delta);
    picture.SetState(7); // stateless: ignored
    EXPECT_EQ(picture.GetState(), 0);
    EXPECT_EQ(picture.GetPosition(), Vector2(180, 110));
    picture.SetCentre(Vector2(5, 6));
    EXPECT_EQ(picture.GetPosition(), Vector2(5, 6));
}

TEST_F(PictureTest, WithoutAPictureItHasNoSizeAndDrawsNothing) {
    // "missing" names no sprite in the manager, so the picture must answer as if it had none, both
    // before and after Load.
    gui::Picture picture("missing", Vector2(200, 100));
    Vector2 size(1, 1);
    picture.GetSize(&size);
    EXPECT_EQ(size, Vector2(0, 0)) << "before Load";
    picture.Load(Resources(), nullptr, nullptr);
    picture.GetSize(&size);
    EXPECT_EQ(size, Vector2(0, 0));
    EXPECT_TRUE(Drawn([&] { picture.Render(); }).empty());
    EXPECT_FALSE(picture.OnMouseUp(nullptr));
}

TEST_F(PictureTest, LoadsItsOwnFileWithoutAManager) {
    // With no manager, Load reads the sprite from the named file, and the picture then owns it.
    gui::Picture picture(KNOB_FILE, Vector2(0, 0));
    picture.Load(nullptr, nullptr, nullptr);
    EXPECT_TRUE(picture.ownsSprites);
    ASSERT_NE(picture.GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(picture.GetSprite()->hotY, 8);
}

class ScaledPictureTest : public WidgetTest {
protected:
    // A 40 x 20 picture resting at (100, 100) at scale 1, zooming to (500, 300) at scale 3 x 2 in 1 s.
    void SetUp() override {
        WidgetTest::SetUp();
        picture = std::make_unique<gui::ScaledPicture>("normal", Vector2(100, 100), Vector2(500, 300),
                                                       Vector2(1, 1), Vector2(3, 2), 1.0f);
        picture->Load(Resources(), nullptr, nullptr);
    }
    void At(const Vector2& p, float dt = 0.25f) { picture->Update(&p, dt); }
    void Press(const Vector2& p) {
        At(p);
        picture->OnMouseDown(&p);
    }
    std::unique_ptr<gui::ScaledPicture> picture;
};

TEST_F(ScaledPictureTest, ZoomsOutOnAPressAndBackOnTheNextPressAnywhere) {
    // The press is inside the 40 x 20 hit rectangle about (100, 100), so the zoom toward (500,
    // 300) starts.
    Press(Vector2(100, 100));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_IN);
    At(Vector2(0, 0)); // t = 0
    At(Vector2(0, 0)); // t = 0.25
    At(Vector2(0, 0)); // t = 0.5
    // Halfway through the 1 s zoom, position and scale are both midway: (100 + 500) / 2 = 300,
    // (100 + 300) / 2 = 200, and a scale of 2 x 1.5.
    EXPECT_EQ(picture->GetPosition(), Vector2(300, 200));
    EXPECT_EQ(picture->GetScale(), Vector2(2, 1.5f));

    Press(Vector2(100, 100)); // presses while zooming are ignored
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_IN);
    // Press above already ran one Update, reaching t = 0.75, so this one reaches t = 1 and ends
    // the zoom.
    At(Vector2(0, 0));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMED);
    EXPECT_EQ(picture->GetPosition(), Vector2(500, 300));
    EXPECT_EQ(picture->GetScale(), Vector2(3, 2));

    // Once zoomed, a press anywhere starts the way back, even far from the picture.
    Press(Vector2(900, 700));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_OUT);
    At(Vector2(0, 0));
    At(Vector2(0, 0)); // t = 0.25 of the way back
    // A quarter of the way back: 500 - 0.25 x 400 = 400 and 300 - 0.25 x 200 = 250.
    EXPECT_EQ(picture->GetPosition(), Vector2(400, 250));
    Press(Vector2(100, 100));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_OUT);
    for (int i = 0; i < 4; ++i) At(Vector2(0, 0));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::AT_REST);
    EXPECT_EQ(picture->GetPosition(), Vector2(100, 100));
}

TEST_F(ScaledPictureTest, APressAwayFromAPictureAtRestDoesNothing) {
    // The hit rectangle spans x 80 to 120 and y 90 to 110, so x 121 misses and the corner (80, 90)
    // hits.
    Press(Vector2(121, 100)); // the hit rect is 40 x 20 about (100, 100)
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::AT_REST);
    Press(Vector2(80, 90));
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_IN);
}

TEST_F(ScaledPictureTest, HoverDrawsAFrameAndThePictureIsDrawnAtItsScale) {
    At(Vector2(100, 100));
    engine->ClearDrawn();
    picture->Render();
    // Hovering over a picture at rest draws a four-line frame around it as well as the picture.
    EXPECT_EQ(engine->Lines().size(), 4u);
    for (const auto& line : engine->Lines()) EXPECT_EQ(line.color, 0xFFFFFF00u);
    ASSERT_EQ(engine->Quads().size(), 1u);

    picture->Hide();
    engine->ClearDrawn();
    picture->Render();
    EXPECT_TRUE(engine->Lines().empty()) << "hidden: no hover look";

    // Setting ZOOMING_OUT first puts the picture at its zoomed end, so it is drawn at scale 3 x 2:
    // 40 x 3 = 120 wide and 20 x 2 = 40 high.
    picture->SetState(gui::ScaledPicture::ZOOMING_OUT); // jumps to the end and zooms back
    EXPECT_EQ(picture->GetPosition(), Vector2(500, 300));
    const auto quads = Drawn([&] { picture->Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(Width(quads[0].quad), 120);
    EXPECT_FLOAT_EQ(Height(quads[0].quad), 40);
}

TEST_F(ScaledPictureTest, StateFourResetsAtOnceAndOtherStatesAreIgnored) {
    Press(Vector2(100, 100));
    At(Vector2(0, 0));
    At(Vector2(0, 0));
    // States 1 and 2 are ignored by SetState, so the zoom in progress continues.
    picture->SetState(1);
    picture->SetState(2);
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::ZOOMING_IN);
    picture->SetState(gui::ScaledPicture::RESET);
    EXPECT_EQ(picture->GetState(), gui::ScaledPicture::AT_REST);
    EXPECT_EQ(picture->GetPosition(), Vector2(100, 100));
    EXPECT_EQ(picture->GetScale(), Vector2(1, 1));
}

TEST_F(ScaledPictureTest, AZoomOfNoTimeEndsAtTheFirstUpdate) {
    gui::ScaledPicture quick("normal", Vector2(0, 0), Vector2(10, 10), Vector2(1, 1), Vector2(2, 2), 0.0f);
    quick.Load(Resources(), nullptr, nullptr);
    const Vector2 p(0, 0);
    // With a zoom time of zero, the Update after the press must end the zoom at once rather than
    // divide by the zero time.
    quick.Update(&p, 0.0f);
    quick.OnMouseDown(&p);
    quick.Update(&p, 0.0f);
    EXPECT_EQ(quick.GetState(), gui::ScaledPicture::ZOOMED);
    EXPECT_EQ(quick.GetPosition(), Vector2(10, 10));
}

TEST_F(ScaledPictureTest, MoveShiftsBothEndsAndTheHitRectangleButGetRectIsEmpty) {
    const Vector2 delta(1000, 0);
    // Moving by (1000, 0) shifts the resting place to (1100, 100) and the zoomed place to (1500,
    // 300).
    picture->Move(&delta);
    Press(Vector2(1100, 100));
    // Six steps of 0.25 s plus the one in Press pass the 1 s zoom, so the picture rests at the
    // moved end.
    for (int i = 0; i < 6; ++i) At(Vector2(0, 0));
    EXPECT_EQ(picture->GetPosition(), Vector2(1500, 300));

    Rect rect(1, 2, 3, 4);
    picture->GetRect(&rect);
    EXPECT_TRUE(rect.clean);
    EXPECT_FLOAT_EQ(rect.x2, 3) << "coordinates are left as they were";
}

} // namespace
