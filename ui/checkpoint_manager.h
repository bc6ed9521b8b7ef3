#pragma once
// The checkpoint panel, a developer tool: it saves the whole save folder under a typed name,
// lists the saved profiles, loads one (the save folder becomes the profile, then the scene
// reloads without saving over it) and deletes one, one file per frame. Saving again under an
// existing name is done with the overwrite switch on, after a Yes in the confirmation popup.
// The files are kept by CheckPointProfiles (persistence/checkpoint_profiles.h).
//
// A name that could leave the profile folder (empty, ".", "..", a path separator, a control
// character) is refused with the alert "Invalid Profile Name" and nothing is written.
#include "platform/scene/scene_object.h"

#include <functional>
#include <set>
#include <string>

namespace gulch {

class Button;
class InputField;
class ScrollRect;
class Text;
class Toggle;

// One row of the profile list: the profile's name and its load and delete buttons.
class LoadableItem : public Behaviour {
    GULCH_OBJECT(LoadableItem, Behaviour)
public:
    Ref<Text> nameText;
    Ref<Button> loadButton;
    Ref<Button> deleteButton;

    // Shows the name and adds the actions to the buttons' clicks.
    void Initialize(std::string cName, std::function<void()> loadAction, std::function<void()> deleteAction);
    const std::string& ProfileName() const { return name_; }

private:
    std::string name_;
};

class CheckPointManager : public Behaviour {
    GULCH_OBJECT(CheckPointManager, Behaviour)
public:
    static constexpr const char* kSaved = "Profile Saved Successfully";
    static constexpr const char* kDeleted = "Profile Deleted";
    static constexpr const char* kLoaded = "Profile Loaded";
    static constexpr const char* kNotLoaded = "Profile Not Loaded";
    static constexpr const char* kInvalidName = "Invalid Profile Name";

    Ref<Button> saveButton;             // opens the save panel
    Ref<Button> loadButton;             // opens the load panel
    Ref<Button> saveCheckPointButton;   // saves under the typed name
    Ref<SceneObject> savePanel;
    Ref<SceneObject> loadPanel;
    Ref<ScrollRect> scrollView;         // its content holds one row per profile
    Ref<InputField> checkPointNameInputField;
    Ref<LoadableItem> loadableItemTemplate;  // the row copied for each profile
    Ref<Toggle> overwrite;              // on: save only over an existing profile, after a Yes
    Ref<SceneObject> dirExistsPopUp;    // the confirmation before overwriting
    Ref<Button> yesBtn;
    Ref<Button> noBtn;

    void ShowSavePanel();
    void ShowLoadPanel();
    // Saves the save folder under the input field's text (see the top of this file).
    void SaveProfile();
    // The actions of a row, also reachable by name (scenarios).
    void LoadProfile(std::string profileName);
    void DeleteProfile(std::string profileName);
    // Destroys the rows and makes one per profile, in the order the folder lists them.
    void RebuildList();
    // How many rows the list shows now (rows being destroyed are not counted).
    int RowCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowPopUp(std::function<void()> yesAnswer);
    Routine DeleteRoutine(std::string profileName, Ref<LoadableItem> row);
    std::set<std::string> deleting_;  // profiles whose delete routine runs
};

}  // namespace gulch
