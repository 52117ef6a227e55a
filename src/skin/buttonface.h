#pragma once

namespace skin {

// Where the pieces of a skinned button's face come from in "img_Buttons.bmp" and where they go
// on a button of a given width.
struct ButtonFace {
    enum class State { Normal, Hover, Pressed };

    static constexpr int kHeight = 24;
    static constexpr int kCapWidth = 15;
    static constexpr int kTileWidth = 15;
    static constexpr int kRightCapWidth = 16;

    // Source x of the left cap, middle tile and right cap, and the text's top, per state.
    struct Source {
        int leftCap;
        int middle;
        int rightCap;
        int textTop;
    };
    static constexpr Source source(State state) {
        switch (state) {
            case State::Hover:
                return {72, 83, 128, 5};
            case State::Pressed:
                return {144, 159, 202, 5};
            case State::Normal:
                break;
        }
        return {0, 15, 55, 4};
    }

    static ButtonFace forWidth(int width);

    int middleTiles = 0;  // middle tiles drawn at x = 15·i for i = 1..middleTiles
    int rightCapX = 0;
};

}  // namespace skin
