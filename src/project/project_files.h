#pragma once
// The project folder "./ctk/<name>/" and its three files: "instruments.json"
// (the instrument bank), "track.json" (the song) and "project.json" (the
// settings): saving the player's project into it and loading it back.
//
// The save replaces the folder as a whole (folder_swap.h): stopped or failed
// at any point, it leaves the old project whole or the new one, never a mix,
// and a first save that does not finish leaves no folder. The load reads and
// checks all three files before it changes anything in the player.
//
// Saves and loads of one name in other programs (the program open twice in
// one folder) wait for each other: each holds the lock of the file
// ".<name>.lck" in "./ctk" (file_lock.h) while it writes and swaps, or
// reads, so a load never reads half of one save and half of another, and
// two saves never share their temporary folders. On Windows, where "p" and
// "P" name one folder, the lock's name is the name in the system's upper
// case, so both take one lock. The file is there only while someone holds
// its lock (on POSIX systems also after a program ended while it held it,
// until the next save or load of the name). Anything but a regular file at
// its name, or one this program cannot open, stops the save or load at once
// with an error that names it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/sid_player.h"
#include "project/error_text.h"
#include "project/folder_swap.h"
#include "project/project_json.h"

inline constexpr std::string_view INSTRUMENTS_FILE = "instruments.json";
inline constexpr std::string_view TRACK_FILE = "track.json";
inline constexpr std::string_view PROJECT_FILE = "project.json";

// A project file larger than this is refused before it is read: far beyond
// any real project (the default "instruments.json" is 0.6 MB), yet a bound
// on the memory and time a load may take.
inline constexpr uint64_t MAX_PROJECT_FILE_BYTES = 16 * 1024 * 1024;

// How long a save or load waits while another program saves or loads the
// same project, far beyond any save's time, before it gives up with an
// error that says so.
inline constexpr std::chrono::milliseconds PROJECT_LOCK_WAIT{5000};

// Writes the player's instrument bank, song and settings as the folder of its
// name, creating the folder but not "./ctk". Gives the error text. The empty
// name writes into "./ctk" itself, file by file. `swap` is for tests of the
// way systems without an exchange of folders save; `wait`, for tests of a
// save that waits in vain.
std::optional<ErrorText> save_project(const SidPlayer& player, SwapBy swap = SwapBy::ExchangeWhereSupported,
                                      std::chrono::milliseconds wait = PROJECT_LOCK_WAIT);
// What a load found at the folder of the player's name.
enum class LoadFound : uint8_t {
  Project,  // read into the player
  Nothing,  // no folder: the player is unchanged
};
// Reads the folder of the player's name into the player; nothing at all when
// the folder does not exist. Gives what it found, or the error text with the
// player unchanged.
std::variant<LoadFound, ErrorText> load_project(SidPlayer& player,
                                                std::chrono::milliseconds wait = PROJECT_LOCK_WAIT);

// The pieces the two are built from.

// "./ctk/" followed by the name, unchanged.
std::string project_folder(std::string_view name);

// The file whose lock a save or load of the name holds: ".<name>.lck" in
// "./ctk", the name folded as the system compares names
// (folded_entry_name(): on Windows in upper case, elsewhere as it is).
std::string project_lock_path(std::string_view name);

// The settings record of the player, as "project.json" holds it.
ProjectData project_data_of(const SidPlayer& player);

// Everything a load moves into the player.
struct LoadedProject {
  std::vector<InstrumentBank> instruments;
  Track track;
  ProjectData data;
};

// Each file read whole through a window of 8192 bytes: its value, or the error
// text naming the file. Only a regular file of at most MAX_PROJECT_FILE_BYTES
// is read; anything else is refused at once, without waiting on it.
std::variant<std::vector<InstrumentBank>, ErrorText> read_instruments_file(const std::string& path);
std::variant<Track, ErrorText> read_track_file(const std::string& path);
std::variant<ProjectData, ErrorText> read_project_data_file(const std::string& path);

// Refuses settings that the program cannot run with: a name that would lead
// out of "./ctk" (the export writes under it), player_speed 0 and
// tick_scale 0 (both are divisors). `path` is the file named in the message.
std::optional<ErrorText> check_project_data(const ProjectData& data, std::string_view path);

// Moves a read and checked project into the player and recomputes the
// timing from player_speed and bpm. Nothing else in the player changes.
void apply_loaded_project(SidPlayer& player, LoadedProject&& project);
