/*
 * Builds the meshes of the town's buildings out of boxes, wedges, cylinders and smaller props.
 * StyleOf turns a kind into a table row of sizes, colours and options; AddFrontier builds the
 * shared body from that row, and AddExtras adds what belongs to one kind. BuildBuilding returns
 * the finished mesh, while BuildingLayout repeats the same steps to measure its height and find
 * its sign. The origin is at ground level in the middle of the walls, with y up and the front wall
 * at z = depth / 2, facing +z.
 */
#include "platform/render/art/buildings.h"

#include "platform/core/log.h"
#include "platform/render/art/gear.h"
#include "platform/render/art/items.h"
#include "platform/render/art/palette.h"
#include "platform/render/art/primitives.h"
#include "platform/render/art/props.h"

#include <algorithm>
#include <cmath>

namespace gulch::art {
namespace {

using namespace palette;

constexpr float kFoundation = 0.3f;  // top of the stone footing and of the porch deck

enum class Top : std::uint8_t { FalseFront, SteppedFront, Gable, Flat };
// Star does more than pick the sign's picture: AddFrontier also bars the ground-floor windows of a
// style that has it.
enum class Icon : std::uint8_t { None, Item, Star, Stars, Clock };

// StyleOf fills this by position, so a field added or moved here means changing every row there.
// Some fields depend on others: `item` is read only for Icon::Item, `awning` only with a porch,
// and `balcony` only with an awning.
struct Style {
    float width, depth, wallHeight;
    float frontHeight;  // false front above the walls (0: none)
    int storeys;
    Top top;
    Color32 wall, trim, roof, door, sign;
    Color32 awningA, awningB;  // equal colours: a plain awning
    float porchDepth;          // 0: no porch
    bool awning;
    bool balcony;
    Icon icon;
    ItemKind item;
};

Style StyleOf(BuildingKind kind) {
    switch (kind) {
        case BuildingKind::Bank:
            // A porch without an awning selects the portico in AddFrontier: four columns, a beam,
            // and the sign above the beam.
            return {6.5f, 5.5f, 4.2f, 0.f, 1, Top::Gable, Hex(0xA9B7C6), White, Hex(0x5E6B7A), Hex(0x3D5A80),
                    Gold, White, White, 2.0f, false, false, Icon::Item, ItemKind::Coin};
        case BuildingKind::Saloon:
            return {7.f, 6.f, 5.6f, 1.4f, 2, Top::SteppedFront, Purple, Yellow, Hex(0x4A3A5E), WoodLight, Yellow,
                    Yellow, Purple, 2.2f, true, true, Icon::Item, ItemKind::Beer};
        case BuildingKind::Hotel:
            return {7.f, 6.5f, 8.0f, 0.9f, 3, Top::FalseFront, Teal, White, Hex(0x2F4858), Hex(0x7A4A2A), White,
                    White, Teal, 2.2f, true, true, Icon::Stars, ItemKind::Coin};
        case BuildingKind::Sheriff:
            return {5.f, 4.5f, 3.2f, 1.0f, 1, Top::FalseFront, Hex(0xD9B27C), WoodDark, Hex(0x5A4030), WoodDark,
                    WoodLight, WoodDark, WoodDark, 1.8f, true, false, Icon::Star, ItemKind::Coin};
        case BuildingKind::Stable:
            return {6.f, 7.f, 3.4f, 0.f, 1, Top::Gable, Hex(0xB83A2E), White, Hex(0x4A4F57), Hex(0x8A2A22), Cream,
                    White, White, 0.f, false, false, Icon::Item, ItemKind::Hay};
        case BuildingKind::TrainStation:
            // There is no awning here, but its two colours still stripe the platform canopy in
            // AddExtras, which also builds the platform in place of a porch.
            return {4.5f, 3.5f, 3.0f, 0.f, 1, Top::Gable, Hex(0x5FA8D3), White, Hex(0x2A5E9E), WoodDark, White,
                    Blue, White, 0.f, false, false, Icon::Clock, ItemKind::Coin};
        case BuildingKind::Mill:
            return {4.f, 4.f, 2.8f, 0.f, 1, Top::Gable, Cream, WoodDark, Hex(0x8A5A3A), Wood, Cream, Wood, Wood, 0.f,
                    false, false, Icon::Item, ItemKind::Hay};
        case BuildingKind::Brewery:
            return {6.f, 5.f, 3.6f, 0.f, 1, Top::Gable, Hex(0xEAD9B0), Hex(0x7A4A2A), Hex(0xA8302B), Hex(0x7A4A2A),
                    Hex(0x7A4A2A), Orange, Orange, 1.6f, true, false, Icon::Item, ItemKind::Beer};
        case BuildingKind::Gunsmith:
            return {5.f, 4.5f, 3.4f, 1.2f, 1, Top::FalseFront, WoodDark, Gold, Hex(0x3A2A20), Hex(0x3A2A20),
                    Hex(0x2B2B30), Hex(0x2B2B30), Gold, 1.8f, true, false, Icon::Item, ItemKind::Revolver};
        // The general store has no case of its own and takes this row, as does a kind added
        // without one.
        default:
            return {6.f, 5.f, 3.4f, 1.6f, 1, Top::FalseFront, Hex(0xF2B33D), White, Hex(0x7A4A2A), Hex(0x2F6E3B),
                    Cream, Red, White, 2.0f, true, false, Icon::Item, ItemKind::Apple};
    }
}

// Gable roof with its ridge along z over a w x d block whose walls end at y.
void AddGable(MeshData& m, float y, float w, float d, float h, Color32 color) {
    // Each wedge covers half the width, so for w = 6 they sit at x = 1.5 and -1.5, each 3 wide,
    // and meet at x = 0. The quarter turns lay the wedge's own x along z, which is why d comes
    // first in its size.
    AddWedge(m, At({w * 0.25f, y, 0}, {0, 90.f, 0}), {d, h, w * 0.5f}, color);
    AddWedge(m, At({-w * 0.25f, y, 0}, {0, -90.f, 0}), {d, h, w * 0.5f}, color);
}

// `center` lies on the wall plane. Each layer comes out further than the one before, so no two
// faces share a plane and flicker: the frame's face is at 0.05, the glass at 0.07, the muntin at
// 0.085 and the bars at 0.125.
void AddWindow(MeshData& m, const Vec3& center, const Vec2& size, const Style& s, bool bars = false) {
    AddBox(m, At(center + Vec3(0, 0, 0.02f)), {size.x + 0.2f, size.y + 0.2f, 0.06f}, s.trim);
    AddBox(m, At(center + Vec3(0, 0, 0.05f)), {size.x, size.y, 0.04f}, Glass);
    AddBox(m, At(center + Vec3(0, 0, 0.07f)), {0.06f, size.y, 0.03f}, s.trim);  // muntin
    AddBox(m, At(center + Vec3(0, -size.y * 0.5f - 0.12f, 0.08f)), {size.x + 0.3f, 0.08f, 0.14f}, s.trim);  // sill
    if (bars) {
        for (int i = 0; i < 4; ++i) {
            // One bar in the middle of each quarter of the width: for a window 1.0 wide, x =
            // -0.375, -0.125, 0.125 and 0.375.
            const float x = -size.x * 0.375f + size.x * 0.25f * static_cast<float>(i);
            AddBox(m, At(center + Vec3(x, 0, 0.1f)), {0.05f, size.y, 0.05f}, Iron);
        }
    }
}

void AddRailing(MeshData& m, float y, float z, float width, Color32 color) {
    AddBox(m, At({0, y + 0.9f, z}), {width, 0.1f, 0.1f}, color);
    // Counts the gaps, not the uprights: a width of 3.0 gives 7 gaps and, as the loop includes
    // both ends, 8 uprights. The minimum of 2 also keeps the division below from dividing by zero.
    const int posts = std::max(2, static_cast<int>(width / 0.4f));
    for (int i = 0; i <= posts; ++i) {
        const float x = -width * 0.5f + width * static_cast<float>(i) / static_cast<float>(posts);
        AddBox(m, At({x, y + 0.45f, z}), {0.07f, 0.9f, 0.07f}, color);
    }
}

void AddIcon(MeshData& m, const Style& s, const Vec3& signFront, float signHeight) {
    switch (s.icon) {
        case Icon::Item: {
            const MeshData item = BuildItem(s.item);
            // Aims at 1.1 times the sign's height: an item 0.4 high on a 0.8 sign is scaled by
            // 0.88 / 0.4 = 2.2. The 0.15 floor stops a nearly flat item from giving a huge
            // quotient, and the clamp keeps the result within 1 to 3.5.
            const float scale = std::clamp(signHeight * 1.1f / std::max(item.bounds.Size().y, 0.15f), 1.f, 3.5f);
            if (s.item == ItemKind::Coin) {  // stood up to face the street
                Merge(m, item, At(signFront + Vec3(0, 0, 0.02f), {90.f, 0, 0}, Vec3(scale)));
            } else {
                // Puts the item's origin on the sign's bottom edge and 0.25 in front, so that it
                // stands before the board.
                Merge(m, item, At(signFront + Vec3(0, -signHeight * 0.5f, 0.25f), {0, 0, 0}, Vec3(scale)));
            }
            break;
        }
        case Icon::Star: AddStar(m, At(signFront + Vec3(0, 0, 0.05f)), signHeight * 0.45f, 0.08f, Gold); break;
        case Icon::Stars:
            for (int i = -1; i <= 1; ++i)
                AddStar(m, At(signFront + Vec3(0.7f * static_cast<float>(i), 0, 0.05f)), signHeight * 0.3f, 0.08f, Gold);
            break;
        case Icon::Clock:
            AddCylinder(m, At(signFront, {90.f, 0, 0}), signHeight * 0.42f, 0.08f, 12, White);
            // Both hands run slightly past the centre so that they cross there. This one spans
            // -0.02 to 0.26 of the sign's height, inside the dial's radius of 0.42.
            AddBox(m, At(signFront + Vec3(0, signHeight * 0.12f, 0.09f)), {0.06f, signHeight * 0.28f, 0.03f}, Black);
            AddBox(m, At(signFront + Vec3(signHeight * 0.1f, 0, 0.09f)), {signHeight * 0.22f, 0.06f, 0.03f}, Black);
            break;
        case Icon::None: break;
    }
}

// The shared body of every building: footing, walls, roof or false front,
// door, windows, porch, awning, balcony and sign. Returns the sign's front centre.
Vec3 AddFrontier(MeshData& m, const Style& s) {
    const float w = s.width, d = s.depth, H = s.wallHeight, front = d * 0.5f;
    const float wallTop = kFoundation + H;
    AddBox(m, At({0, kFoundation * 0.5f, 0}), {w + 0.3f, kFoundation, d + 0.3f}, StoneDark);
    AddBox(m, At({0, kFoundation + H * 0.5f, 0}), {w, H, d}, s.wall);
    // Plank seams on the front and the sides read as clapboard from afar.
    for (float y = kFoundation + 0.6f; y < wallTop - 0.2f; y += 0.6f) {
        AddBox(m, At({0, y, front + 0.01f}), {w, 0.05f, 0.03f}, Shade(s.wall, 0.85f));
        AddBox(m, At({w * 0.5f + 0.01f, y, 0}), {0.03f, 0.05f, d}, Shade(s.wall, 0.85f));
        AddBox(m, At({-w * 0.5f - 0.01f, y, 0}), {0.03f, 0.05f, d}, Shade(s.wall, 0.85f));
    }
    // Trim posts centred on the four corners cover the edges where the walls and their seams meet.
    for (float x : {-w * 0.5f, w * 0.5f})
        for (float z : {-front, front}) AddBox(m, At({x, kFoundation + H * 0.5f, z}), {0.18f, H, 0.18f}, s.trim);

    // Starting values for the sign; the gable and false-front cases below replace both, and a
    // portico moves signY again.
    float signY = wallTop + 0.6f;
    Vec2 signSize(w * 0.62f, 0.9f);
    switch (s.top) {
        case Top::Gable: {
            // The ridge rises 35% of the width, at most 2.4: a width of 6 gives 2.1, while 7 would
            // give 2.45 and is capped.
            const float rise = std::min(w * 0.35f, 2.4f);
            AddGable(m, wallTop, w + 0.5f, d + 0.5f, rise, s.roof);
            // The gable end is walled in under the roof.
            AddGable(m, wallTop, w, d - 0.02f, rise - 0.2f, s.wall);
            // Placed and sized by the rise so that the board's face stays below the ridge: its top
            // edge is at most 0.35 + 0.225 = 0.575 of the way up.
            signY = wallTop + rise * 0.35f;
            signSize = Vec2(w * 0.4f, std::min(0.8f, rise * 0.45f));
            break;
        }
        case Top::Flat: AddBox(m, At({0, wallTop + 0.1f, 0}), {w + 0.4f, 0.2f, d + 0.4f}, s.roof); break;
        case Top::FalseFront:
        case Top::SteppedFront: {
            // The ridge is 1.0 high. The lowest front in StyleOf is 0.9, and its cornice tops out
            // at 1.1, so a front much lower than that would let the roof show.
            AddGable(m, wallTop, w - 0.2f, d - 0.2f, 1.0f, s.roof);  // hidden behind the front from the street
            const float ff = s.frontHeight;
            // Centred 0.1 behind the wall plane and 0.2 thick, so its face is flush with the wall
            // below.
            AddBox(m, At({0, wallTop + ff * 0.5f, front - 0.1f}), {w + 0.1f, ff, 0.2f}, s.wall);
            AddBox(m, At({0, wallTop + ff + 0.1f, front - 0.05f}), {w + 0.4f, 0.2f, 0.4f}, s.trim);  // cornice
            if (s.top == Top::SteppedFront) {
                // The second tier starts 0.1 above the first front, inside its cornice, so no gap
                // shows between them.
                AddBox(m, At({0, wallTop + ff + 0.5f, front - 0.1f}), {w * 0.5f, 0.8f, 0.2f}, s.wall);
                AddBox(m, At({0, wallTop + ff + 0.95f, front - 0.05f}), {w * 0.5f + 0.3f, 0.15f, 0.35f}, s.trim);
                AddWedge(m, At({0, wallTop + ff + 1.02f, front - 0.1f}, {0, 0, 0}), {0.6f, 0.35f, 0.2f}, s.trim);
            }
            signY = wallTop + ff * 0.5f;
            // The sign takes 80% of the front's height, at most 1.1: a front of 0.9 gives 0.72,
            // and one of 1.4 would give 1.12 and is capped.
            signSize = Vec2(w * 0.7f, std::min(ff * 0.8f, 1.1f));
            break;
        }
    }

    // Door and ground-floor windows.
    AddBox(m, At({0, kFoundation + 1.1f, front + 0.02f}), {1.5f, 2.3f, 0.05f}, s.trim);
    AddBox(m, At({0, kFoundation + 1.05f, front + 0.04f}), {1.2f, 2.1f, 0.05f}, s.door);
    AddBox(m, At({0.42f, kFoundation + 1.0f, front + 0.08f}), {0.1f, 0.1f, 0.06f}, Gold);  // knob
    const bool bars = s.icon == Icon::Star;
    // The offset follows the width but stops at 2.2: a width of 5 gives 1.6, and 7 would give
    // 2.24.
    const float winX = std::min(w * 0.32f, 2.2f);
    for (float x : {-winX, winX}) AddWindow(m, {x, kFoundation + 1.4f, front}, {1.0f, 1.1f}, s, bars);
    // Starts at 1 because the ground floor is done, so a one-storey building gets nothing here.
    // With two storeys in 5.6 of wall, the upper windows are centred at 0.3 + 1.4 + 2.8 = 4.5.
    for (int f = 1; f < s.storeys; ++f) {
        const float y = kFoundation + 1.4f + static_cast<float>(f) * (H / static_cast<float>(s.storeys));
        for (float x : {-winX, 0.f, winX}) AddWindow(m, {x, y, front}, {0.9f, 1.0f}, s);
    }

    // Porch, posts, awning or balcony.
    if (s.porchDepth > 0.f) {
        const float pd = s.porchDepth, pz = front + pd * 0.5f;
        AddBox(m, At({0, kFoundation * 0.5f, pz}), {w + 0.3f, kFoundation, pd}, WoodLight);
        AddBox(m, At({0, 0.08f, front + pd + 0.25f}), {1.8f, 0.16f, 0.5f}, WoodLight);  // step
        // Steps of half the width give posts at both ends and the middle. The extra 0.01 keeps
        // rounding from dropping the last one.
        for (float x = -w * 0.5f; x <= w * 0.5f + 0.01f; x += w * 0.5f) {
            if (s.awning) AddBox(m, At({x, kFoundation + 1.35f, front + pd - 0.1f}), {0.16f, 2.7f, 0.16f}, s.trim);
        }
        if (s.awning) {
            const float y0 = kFoundation + 2.75f;
            // The awning climbs 0.35 over the porch's depth, so each strip is as long as the
            // slope: a depth of 2.0 gives a length of about 2.03 and a tilt of about 9.9 degrees.
            // Centring it at y0 + 0.175 puts its ends at y0 and y0 + 0.35.
            const float len = std::sqrt(pd * pd + 0.35f * 0.35f);
            const float tilt = std::atan2(0.35f, pd) * kRad2Deg;
            // Whole stripes of roughly 0.6, then widened to fill the awning, which overhangs the
            // walls by 0.3 on each side: a width of 5 gives 8 stripes of 5.6 / 8 = 0.7.
            const int stripes = std::max(3, static_cast<int>(w / 0.6f));
            const float sw = (w + 0.6f) / static_cast<float>(stripes);
            for (int i = 0; i < stripes; ++i) {
                const float x = -(w + 0.6f) * 0.5f + sw * (static_cast<float>(i) + 0.5f);
                AddBox(m, At({x, y0 + 0.175f, front + pd * 0.5f}, {tilt, 0, 0}), {sw, 0.08f, len},
                       i % 2 == 0 ? s.awningA : s.awningB);
            }
            if (s.balcony) {
                // The balcony floor rests just above the awning's upper edge, from y0 + 0.36 to y0
                // + 0.48, which is where the railing starts.
                AddBox(m, At({0, y0 + 0.42f, front + pd * 0.5f}), {w + 0.3f, 0.12f, pd}, WoodLight);
                AddRailing(m, y0 + 0.48f, front + pd - 0.05f, w + 0.2f, s.trim);
            }
        } else {
            // Columns under a portico.
            for (int i = 0; i < 4; ++i) {
                // Four columns from -0.4w to 0.4w leave the middle open for the door. Their height
                // of H - 0.3 brings them to the underside of the beam.
                const float x = -w * 0.4f + w * 0.8f * static_cast<float>(i) / 3.f;
                AddCylinder(m, At({x, kFoundation, front + pd - 0.3f}), 0.2f, H - 0.3f, 8, s.trim);
            }
            AddBox(m, At({0, kFoundation + H - 0.15f, front + pd * 0.5f}), {w + 0.3f, 0.3f, pd}, s.trim);
            // Replaces the height chosen with the roof, so that the sign clears the beam, whose
            // top is at kFoundation + H. For the bank this is 0.3 + 4.2 + 0.6 = 5.1.
            signY = kFoundation + H + 0.6f;
        }
    }

    // Sign board: a frame, a face, and its icon.
    const float signZ = s.top == Top::Gable ? front + 0.06f : front + 0.05f;
    const Vec3 signC(0, signY, signZ);
    AddBox(m, At(signC), {signSize.x + 0.16f, signSize.y + 0.16f, 0.1f}, Shade(s.sign, 0.6f));
    AddBox(m, At(signC + Vec3(0, 0, 0.06f)), {signSize.x, signSize.y, 0.06f}, s.sign);
    // The sign's face ends 0.09 in front of signC, so this point lies 0.01 clear of it. Icons are
    // placed from here, and BuildingLayout passes it on.
    const Vec3 signFront = signC + Vec3(0, 0, 0.1f);
    AddIcon(m, s, signFront, signSize.y);
    return signFront;
}

// Relies on the body AddFrontier made from the same style: floor props stand at kFoundation on the
// porch, and most positions follow the width and front, so they move with the table row.
void AddExtras(MeshData& m, BuildingKind kind, const Style& s) {
    const float w = s.width, d = s.depth, front = d * 0.5f, wallTop = kFoundation + s.wallHeight;
    switch (kind) {
        case BuildingKind::GeneralStore:
            Merge(m, BuildBarrel(), At({-w * 0.5f + 0.5f, kFoundation, front + 0.6f}));
            AddBox(m, At({w * 0.5f - 0.6f, kFoundation + 0.3f, front + 0.7f}, {0, 12.f, 0}), Vec3(0.6f), WoodLight);
            // Rests on the larger crate, whose top is at kFoundation + 0.6.
            AddBox(m, At({w * 0.5f - 0.6f, kFoundation + 0.85f, front + 0.7f}, {0, -8.f, 0}), Vec3(0.5f), Wood);
            break;
        case BuildingKind::Stable: {
            // Big braced double door, a loft hatch with hay, and a hitching rail.
            AddBox(m, At({0, kFoundation + 1.3f, front + 0.05f}), {2.6f, 2.6f, 0.06f}, s.door);
            AddBox(m, At({0, kFoundation + 1.3f, front + 0.1f}, {0, 0, 45.f}), {0.16f, 3.5f, 0.05f}, White);
            AddBox(m, At({0, kFoundation + 1.3f, front + 0.1f}, {0, 0, -45.f}), {0.16f, 3.5f, 0.05f}, White);
            AddBox(m, At({0, kFoundation + 1.3f, front + 0.09f}), {2.8f, 2.8f, 0.03f}, White);
            AddBox(m, At({0, wallTop + 0.5f, front + 0.07f}), {1.2f, 0.9f, 0.05f}, Hex(0x3A2A20));
            AddBox(m, At({0, wallTop + 0.2f, front + 0.2f}), {1.0f, 0.35f, 0.4f}, Hay);
            AddBox(m, At({w * 0.5f + 1.0f, 0.9f, front - 0.5f}), {0.1f, 0.1f, 2.5f}, WoodDark);
            // The rail runs from front - 1.75 to front + 0.75, which puts each post 0.15 in from
            // its end.
            for (float z : {front - 1.6f, front + 0.6f}) AddBox(m, At({w * 0.5f + 1.0f, 0.45f, z}), {0.14f, 0.9f, 0.14f}, WoodDark);
            break;
        }
        case BuildingKind::TrainStation: {
            // A long platform in front with a striped canopy on posts; tracks run along x beyond it.
            const float pw = 11.f, pd = 3.5f, pz = front + pd * 0.5f;
            // The platform's top is at 0.6, twice the height of the footing, so what stands on it
            // starts there. BuildingLayout repeats its depth of 3.5, and the two must change
            // together.
            AddBox(m, At({0, 0.3f, pz}), {pw, 0.6f, pd}, WoodLight);
            AddBox(m, At({0, 0.58f, front + pd - 0.15f}), {pw, 0.04f, 0.3f}, Yellow);  // platform edge line
            for (int i = 0; i < 5; ++i) {
                const float x = -pw * 0.45f + pw * 0.9f * static_cast<float>(i) / 4.f;
                AddBox(m, At({x, 0.6f + 1.5f, front + pd - 0.5f}), {0.16f, 3.0f, 0.16f}, White);
                AddBox(m, At({x, 0.6f + 1.5f, front + 0.3f}), {0.16f, 3.0f, 0.16f}, White);
            }
            const int stripes = 14;
            for (int i = 0; i < stripes; ++i) {
                const float x = -pw * 0.5f + pw * (static_cast<float>(i) + 0.5f) / static_cast<float>(stripes);
                // The tilt has the opposite sign to a porch awning's, so the canopy slopes the
                // other way. Each strip is 11 / 14, about 0.79, wide.
                AddBox(m, At({x, 3.7f, front + pd * 0.5f}, {-6.f, 0, 0}), {pw / stripes, 0.1f, pd + 0.6f},
                       i % 2 == 0 ? s.awningA : s.awningB);
            }
            Merge(m, BuildBarrel(), At({pw * 0.4f, 0.6f, front + 0.8f}));
            AddBox(m, At({-pw * 0.35f, 0.6f + 0.25f, front + 1.4f}), {1.6f, 0.1f, 0.45f}, Wood);  // bench
            AddBox(m, At({-pw * 0.35f, 0.6f + 0.6f, front + 1.2f}), {1.6f, 0.5f, 0.08f}, Wood);
            break;
        }
        case BuildingKind::Mill: {
            // Tapered lattice tower beside the shed with a many-bladed fan facing the street.
            const float tx = w * 0.5f + 1.4f;
            AddFrustum(m, At({tx, 0, 0}, {0, 45.f, 0}), 1.3f, 0.55f, 6.5f, 4, WoodLight);
            for (float y = 1.2f; y < 6.4f; y += 1.3f) {
                // The tower's radius at this height times 0.72, a little over cos 45, the half
                // width of a square with that radius. The bands thus shrink with the taper and
                // stay just outside the faces.
                const float r = Lerp(1.3f, 0.55f, y / 6.5f) * 0.72f;
                AddBox(m, At({tx, y, 0}), {r * 2.f + 0.12f, 0.12f, r * 2.f + 0.12f}, WoodDark);
            }
            const Vec3 hub(tx, 6.9f, 0.8f);
            AddBox(m, At({tx, 6.7f, 0.1f}), {0.5f, 0.5f, 1.0f}, Iron);
            AddCylinder(m, At(hub, {90.f, 0, 0}), 0.3f, 0.25f, 8, Red);
            for (int i = 0; i < 10; ++i) {
                const float a = 36.f * static_cast<float>(i);
                // Read from the right: the blade is twisted 20 degrees and moved 1.2 out, then
                // turned about the hub. It reaches from 0.25, inside the hub's radius of 0.3, to
                // 2.15, and ten steps of 36 degrees close the circle. The upright blade ends at y
                // = 9.05, far above the shed, and sets the height BuildingLayout reports.
                AddBox(m, At(hub + Vec3(0, 0, 0.1f), {0, 0, a}) * At({0, 1.2f, 0}, {0, 20.f, 0}), {0.38f, 1.9f, 0.04f},
                       i % 2 == 0 ? White : Red);
            }
            AddBox(m, At({tx, 6.9f, -1.2f}), {0.05f, 1.0f, 1.4f}, Red);  // tail vane
            // The shaft runs from z = -1.1 to 0.3, overlapping both the vane and the iron housing
            // so that they read as one piece.
            AddBox(m, At({tx, 6.9f, -0.4f}), {0.1f, 0.1f, 1.4f}, Iron);
            for (int i = 0; i < 3; ++i)
                Merge(m, BuildItem(ItemKind::Hay), At({-w * 0.5f - 0.6f, 0.3f * static_cast<float>(i), front - 0.5f - 0.5f * static_cast<float>(i % 2)}, {0, 90.f, 0}, Vec3(1.6f)));
            break;
        }
        case BuildingKind::Brewery: {
            const float vx = w * 0.5f + 1.3f;
            AddCylinder(m, At({vx, 0, 0.5f}), 1.1f, 2.6f, 12, Copper);
            // Flattened to 0.55 and centred on the tank's top with the same radius, so its upper
            // half forms the lid and the rest is hidden inside.
            AddSphere(m, At({vx, 2.6f, 0.5f}, {0, 0, 0}, {1.f, 0.55f, 1.f}), 1.1f, 6, 12, Copper);
            for (float y : {0.6f, 1.8f}) AddCylinder(m, At({vx, y, 0.5f}), 1.14f, 0.12f, 12, Shade(Copper, 0.7f));
            AddCylinder(m, At({vx - 0.8f, 2.6f, 0.5f}, {0, 0, 90.f}), 0.12f, 0.9f, 6, Shade(Copper, 0.8f));  // pipe into the wall
            // Starts 0.3 above the wall top, where the roof hides its lower end, and rises to 2.9
            // above it, past the ridge at 2.1.
            AddBox(m, At({-w * 0.3f, wallTop + 1.6f, -d * 0.2f}), {0.7f, 2.6f, 0.7f}, Hex(0xA8302B));  // chimney
            AddBox(m, At({-w * 0.3f, wallTop + 2.95f, -d * 0.2f}), {0.85f, 0.15f, 0.85f}, Black);
            for (int i = 0; i < 3; ++i)
                Merge(m, BuildBarrel(), At({-w * 0.5f + 0.5f + 0.8f * static_cast<float>(i), kFoundation, front + 0.7f}));
            // The fourth barrel sits on top, at 0.9 from the corner, midway between the first at
            // 0.5 and the second at 1.3.
            Merge(m, BuildBarrel(), At({-w * 0.5f + 0.9f, kFoundation + 0.9f, front + 0.7f}));
            break;
        }
        case BuildingKind::Gunsmith:
            // An anvil on the porch.
            AddBox(m, At({w * 0.5f - 0.8f, kFoundation + 0.25f, front + 0.8f}), {0.35f, 0.5f, 0.35f}, Iron);
            AddBox(m, At({w * 0.5f - 0.8f, kFoundation + 0.6f, front + 0.8f}), {0.7f, 0.2f, 0.35f}, Iron);
            // The horn begins where the anvil's body ends, at w / 2 - 0.45, and has the same
            // height.
            AddWedge(m, At({w * 0.5f - 0.3f, kFoundation + 0.5f, front + 0.8f}, {0, 90.f, 0}), {0.3f, 0.2f, 0.3f}, Iron);
            break;
        case BuildingKind::Sheriff:
            AddBox(m, At({w * 0.5f + 0.6f, 0.6f, front + 0.5f}), {0.1f, 1.2f, 0.1f}, WoodDark);  // wanted-board post
            AddBox(m, At({w * 0.5f + 0.6f, 1.3f, front + 0.5f}), {0.8f, 0.6f, 0.06f}, Cream);
            break;
        default: break;
    }
}

}  // namespace

MeshData BuildBuilding(BuildingKind kind) {
    // The kind may come from a cast number, so anything from Count upwards is replaced.
    // BuildingLayout makes the same replacement without the warning, so its figures still match
    // the mesh.
    if (static_cast<int>(kind) >= static_cast<int>(BuildingKind::Count)) {
        log::Warning("BuildBuilding: unknown building kind {}; using the general store", static_cast<int>(kind));
        kind = BuildingKind::GeneralStore;
    }
    const Style s = StyleOf(kind);
    MeshData m;
    AddFrontier(m, s);
    AddExtras(m, kind, s);
    return m;
}

BuildingInfo BuildingLayout(BuildingKind kind) {
    if (static_cast<int>(kind) >= static_cast<int>(BuildingKind::Count)) kind = BuildingKind::GeneralStore;
    const Style s = StyleOf(kind);
    // Builds the complete mesh just to measure it and then drops it, so a call costs as much as
    // BuildBuilding; keep the result if it is needed often.
    MeshData m;
    const Vec3 sign = AddFrontier(m, s);
    AddExtras(m, kind, s);
    // The station's platform comes from AddExtras, not its style, whose porchDepth is 0.
    const float porch = kind == BuildingKind::TrainStation ? 3.5f : s.porchDepth;
    // Width and depth are those of the walls, without footing, porch or extras. The height is that
    // of the whole mesh, so a chimney or fan counts.
    return BuildingInfo{Vec3(s.width, m.bounds.Max().y, s.depth), porch, sign};
}

}  // namespace gulch::art
