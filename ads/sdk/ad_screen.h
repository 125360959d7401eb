#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform::adsdk {

// In logical screen units of the design frame (1080 x 1920, origin at the lower left).
struct AdRect {
    float x, y, width, height;
};

// A rectangle of the design frame on the screen as it is: centred across it, and kept to the edge
// of the frame (top or bottom) it lies nearer to. The design frame is the screen itself when they
// have the same shape.
AdRect onScreen(const AdRect& r, float screenWidth, float screenHeight);

// What the player sees of the ads and does with them: for the renderer and for tests.
// Safe from any thread.
class AdScreen {
public:
    static constexpr float kScreenWidth = 1080;
    static constexpr float kScreenHeight = 1920;
    // The logical screen is a 360 dp wide phone.
    static constexpr float kUnitsPerDp = kScreenWidth / 360;

    struct Banner {
        std::string adUnitId;
        bool loaded;
        bool visible;
        AdRect rect;
    };
    struct Interstitial {
        std::string adUnitId;
        bool loaded;
        bool showing;
    };

    // Every live banner view and full-screen ad, oldest first.
    static std::vector<Banner> banners();
    static std::vector<Interstitial> interstitials();
    // The rectangle of the newest visible banner.
    static std::optional<AdRect> visibleBanner();
    static bool interstitialShowing();

    // The player dismisses the showing full-screen ad: its closed event follows. False when none shows.
    static bool closeInterstitial();
    // The player taps the newest visible banner: opening, leaving the application and, on
    // coming back, closed follow. False when no banner is visible.
    static bool clickBanner();
};

}  // namespace platform::adsdk
