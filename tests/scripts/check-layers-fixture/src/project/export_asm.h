#pragma once
// Reached from engine through engine/../project.
