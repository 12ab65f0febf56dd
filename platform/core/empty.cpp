// Lets a subsystem library be built before its folder has sources of its own.
