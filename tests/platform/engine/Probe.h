/*
 * Each override appends straight to a vector that the test owns, so entries from several probes
 * given the same pointer interleave in true call order. That vector must outlive the probes,
 * because OnDisable and OnDestroy write to it as well.
 */
#pragma once
// A component that writes every hook it hears into a shared list, as "Name.Hook".

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Testing {

class Probe : public Platform::Behaviour {
public:
    explicit Probe(std::string label, std::vector<std::string>* journal) : label_(std::move(label)), journal_(journal) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { if (recordUpdates) Note("Update"); }
    void LateUpdate() override { if (recordUpdates) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)"); }

    // Off by default, so that Update and LateUpdate entries do not swamp the one-off hooks.
    bool recordUpdates = false;

private:
    void Note(const char* hook) { journal_->push_back(label_ + "." + hook); }
    std::string label_;
    std::vector<std::string>* journal_;
};

}  // namespace Testing
