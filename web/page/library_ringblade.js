// JavaScript that the game's C++ links against. SDL's audio and main-loop code calls the two
// helpers below from its inline JavaScript, which the linker cannot see; this keeps them in.
mergeInto(LibraryManager.library, {
  ringblade_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  ringblade_keep_sdl_helpers: function () {}
});
