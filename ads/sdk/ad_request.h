#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform::adsdk {

// What an ad is loaded with: the test devices that get test ads, and the child-directed tag.
class AdRequest {
public:
    // The identifier under which simulators receive test ads.
    static constexpr const char* kTestDeviceSimulator = "SIMULATOR";

    class Builder;

    const std::vector<std::string>& testDevices() const { return testDevices_; }
    bool childDirected() const { return childDirected_; }

private:
    std::vector<std::string> testDevices_;
    bool childDirected_ = false;
};

class AdRequest::Builder {
public:
    Builder& addTestDevice(std::string deviceId) {
        request_.testDevices_.push_back(std::move(deviceId));
        return *this;
    }
    Builder& tagForChildDirectedTreatment(bool childDirected) {
        request_.childDirected_ = childDirected;
        return *this;
    }
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace platform::adsdk
