@USER@        The caller's full name
@FIRST@       The caller's first name
@HANDLE@      The caller's alias
@CITY@        The caller's city and state
@DATE@        Today's date
@TIME@        The time of day
@TIMELEFT@    Minutes left in this call
@TIMEON@      Minutes on-line in this call
@NODE@        The node number the caller is on
@BBSNAME@     The name of this board
@SYSOP@       The sysop's name
@CALLS@       Number of calls by this caller
@TOTALCALLS@  Number of calls to the board
@LASTON@      Date of the caller's last call
@SECURITY@    The caller's security level
@BAUD@        The speed of the connection
@UPLOADS@     Number of files uploaded by the caller
@DOWNLOADS@   Number of files downloaded by the caller
@MSGS@        Number of messages left by the caller
@PAUSE@       Wait for a key ("Press any key")
@MORE@        Ask "More (Y/n)?"
@CLS@         Clear the caller's screen
@POFF@        No page pauses from here on
@PON@         Page pauses again
@X07@         Colour: light grey on black
@X0F@         Colour: white on black
@X0E@         Colour: yellow on black
@X0C@         Colour: light red on black
@X0A@         Colour: light green on black
@X0B@         Colour: light cyan on black
@X09@         Colour: light blue on black
@X1F@         Colour: white on blue
@X4E@         Colour: yellow on red
@X8F@         Colour: blinking white on black
|07           Pipe colour: light grey foreground
|15           Pipe colour: white foreground
|16           Pipe colour: black background
|17           Pipe colour: blue background
