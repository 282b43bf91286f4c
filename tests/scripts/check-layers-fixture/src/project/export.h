#pragma once
// A header of project, named without its folder.
