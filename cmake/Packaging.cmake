# Installation layout and packages: filled in with the portable folder.
